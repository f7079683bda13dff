package org.example.app;

import org.example.shapes.Circle;
import org.example.shapes.Shape;

public class Main {
    public static void main(String[] args) {
        Shape s = new Circle(2.0);
        System.out.println(s.area());
    }
}
